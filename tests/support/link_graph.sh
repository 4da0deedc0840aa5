#!/bin/sh
# Compares the project's direct links (lines "target linked", written by the
# configure step) with the allowed links of the table (rows "target: linked
# ..."): any link not in its target's row, and any target without a row,
# fails. A third argument, "target linked", is checked as one more link.
graph=$1
table=$2
extra=$3
status=0
{ cat "$graph"; [ -n "$extra" ] && echo "$extra"; } | {
while read -r target linked; do
  row=$(grep -E "^${target}:" "$table")
  if [ -z "$row" ]; then
    echo "$target has no row in $table"
    status=1
  elif ! echo " ${row#*:} " | grep -qF " $linked "; then
    echo "$target links $linked, which its row does not allow"
    status=1
  fi
done
[ $status -eq 0 ] && echo "every link is allowed"
exit $status
}
