#!/usr/bin/env bash
# Makes the Office 97-2003 documents that the programs ship (the blank
# documents and the two programs' user manuals) from their flat OpenDocument
# sources in this folder, with LibreOffice headless.
# A development step only: the build and CI never run it, they embed the
# committed binaries.
#
#   resources/office/make_documents.sh [OUTPUT_FOLDER]
#
# OUTPUT_FOLDER defaults to this folder. Nothing there is replaced unless every
# conversion succeeded and each result is a compound file.
set -euo pipefail

if ! command -v soffice >/dev/null; then
  echo "soffice not found: install the Debian packages libreoffice-writer-nogui," \
    "libreoffice-calc-nogui and libreoffice-impress-nogui" >&2
  exit 1
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here}

# source | format | LibreOffice export filter | target
conversions=(
  "blank.fodt|doc|MS Word 97|blank.doc"
  "blank.fods|xls|MS Excel 97|blank.xls"
  "blank.fodp|ppt|MS PowerPoint 97|blank.ppt"
  "VORNManager_UserManual.fodt|doc|MS Word 97|VORNManager_UserManual.doc"
  "VORNBrowser_UserManual.fodt|doc|MS Word 97|VORNBrowser_UserManual.doc"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fresh profile keeps the user's name and settings out of the documents. It
# writes no user data and no slide preview picture (half a megabyte of bitmap
# in a presentation), takes Chinese (China) as the locale, so that a workbook's
# single default font is the Asian one, and gives the paragraph styles that
# Writer adds by itself our fonts rather than whichever fonts this machine has.
mkdir -p "$work/profile/user"
writer_fonts() {
  local name
  for name in Standard Heading List Caption Index; do
    printf '<item oor:path="/org.openoffice.Office.Writer/%s"><prop oor:name="%s" oor:op="fuse"><value>%s</value></prop></item>\n' \
      "$1" "$name" "$2"
  done
}
cat >"$work/profile/user/registrymodifications.xcu" <<XCU
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Filter/Microsoft/Export"><prop oor:name="EnablePowerPointPreview" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Save/Document"><prop oor:name="UseUserData" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>zh-CN</value></prop></item>
$(writer_fonts DefaultFont "Times New Roman")
$(writer_fonts DefaultFontCJK 宋体)
</oor:items>
XCU
profile="file://$work/profile"

is_compound_file() {
  [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == d0cf11e0a1b11ae1 ]]
}

for entry in "${conversions[@]}"; do
  IFS='|' read -r source format filter target <<<"$entry"
  # LibreOffice's own messages are shown only when the conversion fails: it
  # warns about Java on every start.
  soffice --headless --norestore "-env:UserInstallation=$profile" \
    --convert-to "$format:$filter" --outdir "$work/out" "$here/$source" >"$work/log" 2>&1 || true
  result="$work/out/${source%.*}.$format"
  if [[ ! -f $result ]] || ! is_compound_file "$result"; then
    cat "$work/log" >&2
    echo "$source: LibreOffice made no compound file with the filter \"$filter\"" >&2
    exit 1
  fi
  mv "$result" "$work/$target"
done

mkdir -p "$out"
for entry in "${conversions[@]}"; do
  IFS='|' read -r _ _ _ target <<<"$entry"
  # Copy beside the target, then rename over it, so a target is either the old
  # file or the whole new one, and a symbolic link there is replaced, not followed.
  cp "$work/$target" "$out/.$target.new"
  mv -f "$out/.$target.new" "$out/$target"
  echo "$out/$target: $(stat -c %s "$out/$target") bytes"
done
