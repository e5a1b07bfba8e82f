#!/bin/sh
# Makes the reference files of UpdateReference with OpenSSL and coreutils:
# a program file, its manifest signed by a fresh Ed25519 key (the private
# half is thrown away), the raw public key and sha256sum's line.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ printf '\177ELF'; head -c 3000 /dev/urandom; printf '<<KAVRO7-WERSJA 7.0.1.0>>'; head -c 2000 /dev/urandom; } > kavro7
sha256sum kavro7 > kavro7.sha256sum
printf 'format=KAVRO7-UPDATE 1\nversion=7.0.1.0\nfile=kavro7\nsize=%s\nsha256=%s\n' \
    "$(stat -c %s kavro7)" "$(cut -c1-64 kavro7.sha256sum)" > kavro7.manifest
openssl genpkey -algorithm ed25519 -out "$work/key.pem"
openssl pkeyutl -sign -rawin -inkey "$work/key.pem" -in kavro7.manifest -out kavro7.manifest.sig
# The DER public key ends with the 32 raw bytes.
openssl pkey -in "$work/key.pem" -pubout -outform DER | tail -c 32 > key.pub
