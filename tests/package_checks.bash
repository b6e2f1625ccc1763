# What .ci/run's steps share about the packages: the version they are
# named with, and what lintian and rpmlint may report about them. Sourced,
# not run.

# The project's version, as CMakeLists.txt's project() gives it.
project_version() {
  sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt" |
    head -n 1
}

# The warnings in LOG, a Debian package build's output, that a distributor
# would read: dpkg's tools', debhelper's and CMake's. The build must give
# none.
package_build_warnings() {
  grep -E '^(dpkg-[a-z]+|dh(_[a-z_]+)?): warning|^CMake (Deprecation )?Warning' "$1" || true
}

# The tags that doc/distributing.md lists after the line "<!-- the tags CI
# lets pass: TOOL -->", the first code of each item of that list, as a
# regular expression's alternatives; fails where it lists none. The
# document is their one home.
documented_tags() {
  local tags
  tags=$(awk -v marker="<!-- the tags CI lets pass: $1 -->" '
    $0 == marker { found = 1; next }
    found && /^- `/ { split($0, parts, "`"); printf "%s%s", separator, parts[2]; separator = "|"; listed = 1; next }
    found && listed && !/^  / { exit }' "$(dirname "${BASH_SOURCE[0]}")/../doc/distributing.md")
  [[ -n $tags ]] || { echo "doc/distributing.md lists no tags that CI lets pass for $1" >&2; return 1; }
  echo "$tags"
}

# The lines of LOG, lintian's report on the packages that
# doc/distributing.md's Debian block builds, beyond the tags that the
# document lists and the note that counts the overrides. Nothing printed is
# a clean report.
lintian_beyond_the_document() {
  local tags
  tags=$(documented_tags lintian)
  grep -E '^[A-Z]: ' "$1" |
    grep -vE "^[A-Z]: argecho: ($tags)( |\$)|^N: [0-9]+ hints? overridden; [0-9]+ unused overrides?\$" || true
}

# The lines of LOG, rpmlint's report, that are errors or warnings other than
# the tags that doc/distributing.md lists. Nothing printed is a clean
# report; the rest of what is let pass has its reason in
# packaging/rpmlint.toml.
rpmlint_findings() {
  local tags
  tags=$(documented_tags rpmlint)
  grep -E ': [EW]: ' "$1" | grep -vE ": [EW]: ($tags)(:? .*)?\$" || true
}
