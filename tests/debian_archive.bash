# The Debian archive that this machine's apt sources name for RELEASE, one
# address a line: where tests/vm/run and tests/release/run fetch another
# release's packages from, so that the project names no archive itself.
# Sourced by them, not run.
debian_archive_address() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk -v release="$1" '
      function check() { if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " release " ")) { print uris; exit } }
      /^[ \t]*$/ { check(); types = suites = uris = ""; next }
      tolower($1) == "types:" { sub(/^[^:]*:[ \t]*/, ""); types = $0 }
      tolower($1) == "suites:" { sub(/^[^:]*:[ \t]*/, ""); suites = $0 }
      tolower($1) == "uris:" { uris = $2 }
      END { check() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk -v release="$1" '$1 == "deb" { sub(/\[[^]]*\]/, ""); if ($3 == release) { print $2; exit } }' "$file"
  done
}

# This machine's Debian release, by its code name.
machine_release() {
  (. /etc/os-release && echo "$VERSION_CODENAME")
}

# The one archive that another release's packages come from: the first that
# the machine's apt sources name for its own release, which they may name
# by its suite rather than its code name (testing); fails, saying so, where
# they name none.
machine_archive_address() {
  local address
  address=$(debian_archive_address "$(machine_release)")
  [[ -n $address ]] || address=$(debian_archive_address testing)
  address=${address%%$'\n'*}
  [[ -n $address ]] || { echo "no Debian archive in this machine's apt sources" >&2; return 1; }
  echo "$address"
}
