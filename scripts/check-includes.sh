#!/usr/bin/env bash
# Checks that every include runs downwards through the levels of the system
# (docs/programs.md, "The levels"): a source may include headers of its own
# level and of the levels below, never one above; a program includes no other
# program's headers; no source outside tests/ includes a test header; only
# the SQLite store sees SQLite. Prints each include that breaks a rule and
# exits 1 when there is one.
#
#   scripts/check-includes.sh [ROOT]     (default: the repository)
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

names=(conversions keyed-files files console shared programs tools)

# The level of a source or header, by its path from the root; 9 = tests and
# benchmarks, which may include anything.
level_of() {
  case "$1" in
    shared/status.h | shared/convert.* | shared/format.* | shared/table.h | console/dates.* | \
      print/stream.* | files/plain_files.*) echo 0 ;;
    files/keyed*) echo 1 ;;
    files/*) echo 2 ;;
    console/* | print/text.* | print/pdf.*) echo 3 ;;
    shared/*) echo 4 ;;
    menu/* | arsetup/* | fileutil/* | customers/* | servicecharges/* | invoicing/* | credits/* | \
      reference/* | utilities/* | \
      apcheck/* | transactions/*) echo 5 ;;
    tools/* | print/main.cpp) echo 6 ;;
    *) echo 9 ;;
  esac
}

failures=0
report() {
  echo "$1"
  failures=$((failures + 1))
}

dirs=()
for d in shared console files print menu arsetup fileutil customers servicecharges invoicing \
  credits apcheck reference utilities transactions tools; do
  [ -d "$d" ] && dirs+=("$d")
done

while IFS=: read -r file line text; do
  if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
    header="${BASH_REMATCH[1]}"
    from=$(level_of "$file")
    to=$(level_of "$header")
    if [[ "$header" == tests/* ]]; then
      report "$file:$line: includes the test header $header"
    elif [ "$to" -eq 9 ]; then
      report "$file:$line: includes $header, which belongs to no level"
    elif [ "$to" -gt "$from" ]; then
      report "$file:$line: includes $header (${names[$to]}) above its own level (${names[$from]})"
    elif [ "$from" -eq 5 ] && [ "$to" -eq 5 ] && [ "${file%%/*}" != "${header%%/*}" ]; then
      report "$file:$line: includes $header, a header of another program"
    fi
  elif [[ "$text" =~ \<sqlite3\.h\> ]]; then
    case "$file" in
      files/keyed_sqlite.* | files/keyed_store.cpp) ;;
      *) report "$file:$line: includes <sqlite3.h>; only the SQLite store may" ;;
    esac
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' "${dirs[@]}")

if [ "$failures" -gt 0 ]; then
  echo "check-includes: $failures include(s) against the levels"
  exit 1
fi
echo "check-includes: every include runs downwards"
