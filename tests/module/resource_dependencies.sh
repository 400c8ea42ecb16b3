#!/usr/bin/env bash
# The module's resource step depends on everything its .rc file reads: Ninja
# has recorded each input (module.rc, the dialog templates, the string tables
# and the headers they include), and touching any one of them makes Ninja
# rerun the step. Touched files get their old time back, so the build tree is
# left as it was found.
#   resource_dependencies.sh NINJA BUILD_DIR SOURCE_DIR RES_OBJECT
set -euo pipefail
ninja=$1 build=$2 source=$3 object=$4

deps=$("$ninja" -C "$build" -t deps "$object")
case "$deps" in
  *"(VALID)"*) ;;
  *) echo "no dependencies recorded for $object:"; echo "$deps"; exit 1 ;;
esac

inputs=("$source/module/module.rc" "$source/dialogs/templates/dialog_templates.rc"
        "$source/module/module_strings.def" "$source/module/shared_strings.def"
        "$source/platform/include/platform/dialog_styles.h")
for template in "$source"/dialogs/templates/template_*.def; do inputs+=("$template"); done

status=0
for input in "${inputs[@]}"; do
  if ! grep -qxF "    $input" <<<"$deps"; then
    echo "not recorded as an input of $object: $input"
    status=1
  fi
done

# A touched template, string table and header each make the step rerun.
restore=()
trap 'for f in "${restore[@]}"; do touch -d "@${f%%:*}" "${f#*:}"; done' EXIT
for input in "$source/dialogs/templates/template_111.def" "$source/module/shared_strings.def" \
             "$source/platform/include/platform/dialog_styles.h"; do
  restore+=("$(stat -c %Y "$input"):$input")
  touch "$input"
  explain=$("$ninja" -C "$build" -n -d explain "$object" 2>&1)
  if ! grep -qF "Building RC object $object" <<<"$explain"; then
    echo "touching $input does not rerun $object:"
    echo "$explain"
    status=1
  fi
  touch -d "@${restore[-1]%%:*}" "$input"
done
exit $status
