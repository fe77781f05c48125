#!/usr/bin/env bash
# The client folder is copied to PCs without the build tree: every library
# of ours that its program or libraries need must lie in the folder under
# the name the loader looks for.
set -euo pipefail
folder=$1
[ -x "$folder/DKManager" ] || { echo "no program in $folder"; exit 1; }
missing=0
for f in "$folder"/DKManager "$folder"/*.so*; do
  [ -e "$f" ] || continue
  while read -r lib; do
    case "$lib" in
      libZV*|libzv*) [ -e "$folder/$lib" ] || { echo "$(basename "$f") needs $lib, not in the folder"; missing=1; } ;;
    esac
  done < <(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done
exit $missing
