#!/bin/sh
# Compares the project's direct links (lines "target linked", written by the
# configure step) with the allowed links of the table (rows "target: linked
# ..."): any link not in its target's row, any target without a row, and any
# target of the table that the README's layout does not name (as `target`)
# fails. A fourth argument, "target linked", is checked as one more link.
# Usage: link_graph.sh <links> <table> <README> ["target linked"]
graph=$1
table=$2
readme=$3
extra=${4:-}
status=0
for target in $(grep -vE '^(#|$)' "$table" | cut -d: -f1); do
  if ! grep -qF "\`$target\`" "$readme"; then
    echo "$target is not named in $readme"
    status=1
  fi
done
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
[ $status -eq 0 ] && echo "every link is allowed and every target named"
exit $status
}
