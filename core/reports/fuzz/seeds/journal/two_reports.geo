#12.3.98ý
#^j"1"^NIWELACJA - zad 1ö
#| 1 | 100.00 | {x} \ |û
#2003.12.5ý
#WYKAZ WSPÓ£RZÊDNYCHö
#--- # tekstû
