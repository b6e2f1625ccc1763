# Sourced by .ci/run, whose steps run the documents' command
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

# The output that FILE shows for the block NAME: the console block that
# follows it.
documented_output_in() {
  local output
  output=$(awk -v tag="<!-- checked by CI: $2 -->" '
    $0 == tag { found = 1; next }
    found && /^```sh$/ { command = 1; next }
    command && /^```$/ { command = 0; after = 1; next }
    after && /^```console$/ { inside = 1; next }
    after && /^```/ && !inside { exit }
    inside && /^```$/ { exit }
    inside { print }' "$1")
  if [[ -z $output ]]; then
    echo "$1 shows no output for the block checked as $2" >&2
    exit 1
  fi
  printf '%s\n' "$output"
}

# The first line of a shell that runs a block (under bash -eE): the command
# that stops it is named.
# shellcheck disable=SC2016
block_names_its_failure='trap '\''echo "block command failed (status $?): $BASH_COMMAND" >&2'\'' ERR'

# Runs the block NAME of FILE as it stands, in a shell that stops at the
# first failure and names it; fails where FILE has no such block.
run_documented() {
  local block
  block=$(documented_in "$1" "$2")
  bash -eEuo pipefail -c "$block_names_its_failure
$block"
}
