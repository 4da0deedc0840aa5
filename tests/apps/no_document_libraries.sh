#!/bin/sh
# The programs' start loads none of Qt's PDF, multimedia and network
# libraries (and so none of the sound, codec and Kerberos libraries they
# bring): the document controls load theirs from their own library when
# first made. Usage: no_document_libraries.sh <program>...
# Exits 77 (skipped) without ldd.
set -u
command -v ldd >/dev/null 2>&1 || exit 77
status=0
for program in "$@"; do
  libraries=$(ldd "$program") || exit 1
  found=$(printf '%s\n' "$libraries" | grep -oE 'libQt6(Pdf|Multimedia|Network)[A-Za-z]*\.so' | sort -u)
  if [ -n "$found" ]; then
    echo "$program loads at start:" $found >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "no PDF, multimedia or network library loads at start"
exit $status
