# Sourced by the packaging checks: layout_problems FILE_LIST LAYOUT prints
# one line for each listed file that no line of the layout allows and for
# each layout line that no file matches (see layout.txt); nothing when the
# list fits the layout.
layout_problems() {
  local f p found
  local -a files patterns
  mapfile -t files <"$1"
  mapfile -t patterns < <(grep -v -e '^#' -e '^[[:space:]]*$' "$2")
  for f in "${files[@]}"; do
    found=0
    for p in "${patterns[@]}"; do [[ $f == $p ]] && { found=1; break; }; done
    [ $found = 1 ] || echo "not expected: $f"
  done
  for p in "${patterns[@]}"; do
    found=0
    for f in "${files[@]}"; do [[ $f == $p ]] && { found=1; break; }; done
    [ $found = 1 ] || echo "missing: $p"
  done
}
