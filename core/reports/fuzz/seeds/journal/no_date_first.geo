#TYTU£ bez datyö
#2.3.4ý
#INNEö
-û
