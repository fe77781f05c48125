#!/usr/bin/env bash
# The client folder goes to PCs without the build tree: no program or
# library in it may look for libraries anywhere but beside itself (a run
# path element other than $ORIGIN, or an empty one, which means the current
# folder), none carries debug sections or a symbol table, and every system
# library they need is on the list the installer checks
# (installer/system_libraries.txt).
set -euo pipefail
folder=$1
list=$2
fail=0
elves=0
for f in "$folder"/*; do
  [ -f "$f" ] && [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = "177ELF" ] || continue
  elves=$((elves + 1))
  name=$(basename "$f")
  paths=$(readelf -d "$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  if [ -n "$paths" ]; then
    IFS=: read -r -a elements <<< "$paths:"
    for e in "${elements[@]}"; do
      [ "$e" = '$ORIGIN' ] || { echo "$name: run path element '$e' (of '$paths')"; fail=1; }
    done
  fi
  sections=$(readelf -S -W "$f" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\).*/\1/p' | grep -E '^\.(z?debug|symtab)' || true)
  [ -z "$sections" ] || { echo "$name: carries $(echo $sections)"; fail=1; }
  while read -r lib; do
    case "$lib" in
      libZV*|libzv*|libc.so.*|libm.so.*|libstdc++.so.*|libgcc_s.so.*|ld-linux*) ;;
      *) grep -q "^$lib " "$list" || { echo "$name needs $lib, which the installer does not check"; fail=1; } ;;
    esac
  done < <(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done
[ "$elves" -gt 0 ] || { echo "no programs in $folder"; exit 1; }
exit $fail
