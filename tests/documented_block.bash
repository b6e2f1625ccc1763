# Sourced by .ci/run and tests/release/run, which run the documents' command
# blocks as they stand.

# The command block that follows the line "<!-- checked by CI: NAME -->" in
# FILE, which CI runs as it stands.
documented_in() {
  local block
  block=$(awk -v tag="<!-- checked by CI: $2 -->" '
    $0 == tag { found = 1; next }
    found && /^```sh$/ { inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }' "$1")
  if [[ -z $block ]]; then
    echo "$1 has no command block checked as $2" >&2
    exit 1
  fi
  printf '%s\n' "$block"
}

# The warnings in LOG, a Debian package build's output, that a distributor
# would read: dpkg's tools', debhelper's and CMake's. The build must give
# none.
package_build_warnings() {
  grep -E '^(dpkg-[a-z]+|dh(_[a-z_]+)?): warning|^CMake (Deprecation )?Warning' "$1" || true
}

# What lintian reports in LOG, on the source-built package, beyond what
# doc/distributing.md names: that no bug asks for the package, and the
# program's override that the running lintian does not need.
lintian_beyond_document() {
  grep -E '^[A-Z]: ' "$1" | grep -vE '^W: argecho: initial-upload-closes-no-bugs( |$)|^I: argecho: unused-override (shared-library-lacks-prerequisites|statically-linked-binary) |^N: [0-9]+ hints? overridden; 1 unused override$' || true
}
