# What .ci/run and tests/release/run share about the packages: the version
# they are named with, and what lintian and rpmlint may report about them.
# Sourced by them, not run.

# The project's version, as CMakeLists.txt's project() gives it.
project_version() {
  sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt" |
    head -n 1
}

# The warnings in LOG, a Debian package build's output, that a distributor
# would read: dpkg's tools', debhelper's and CMake's. The build must give
# none.
package_build_warnings() {
  grep -E '^(dpkg-[a-z]+|dh(_[a-z_]+)?): warning|^CMake (Deprecation )?Warning' "$1"
  return 0
}

# The lines of LOG, lintian's report on the packages that
# doc/distributing.md's Debian block builds, beyond what the document names:
# that no bug asks for the package, which packaging kept upstream cannot
# have, and the program's override that the running lintian does not need.
# Nothing printed is a clean report.
lintian_beyond_the_document() {
  grep -E '^[A-Z]: ' "$1" | grep -vE '^W: argecho: initial-upload-closes-no-bugs( |$)|^I: argecho: unused-override (shared-library-lacks-prerequisites|statically-linked-binary) |^N: [0-9]+ hints? overridden; 1 unused override$'
  return 0
}

# The lines of LOG, rpmlint's report, that are errors or warnings other than
# the missing signature and home page, or than EXTRA, a regular expression
# that matches a whole report line's end. Nothing printed is a clean report;
# the rest of what is let pass has its reason in packaging/rpmlint.toml.
rpmlint_findings() {
  local allowed='E: no-signature|W: no-url-tag'
  [[ -n ${2-} ]] && allowed+="|$2"
  grep -E ': [EW]: ' "$1" | grep -vE ": ($allowed)\$"
  return 0
}
