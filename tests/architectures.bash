# The architectures that argecho knows, for the scripts: each is described
# by src/freestanding/FOLDER/NAME.arch, NAME as Debian names it, one
# `key=value` a line (HACKING.md names the keys). A descriptor with
# `variant_of` describes another kernel for that architecture's programs:
# it is read over the one it names.
architectures_directory=$(cd "$(dirname "${BASH_SOURCE[0]}")/../src/freestanding" && pwd)

# Every architecture's name, variants too, in the order of their folders.
architecture_names() {
  local file
  for file in "$architectures_directory"/*/*.arch; do
    basename "$file" .arch
  done
}

# Reads NAME's descriptor into the associative array `descriptor`, keyed
# as the file is, as CMake's reader (cmake/Architectures.cmake) reads it:
# the format has that one reader. Fails, saying so, for a name that no
# descriptor has, and for a line that is neither `key=value`, a comment nor
# empty, naming the file and the line.
read_architecture() {
  local name=$1 file keys line
  file=$(compgen -G "$architectures_directory/*/$name.arch") && [[ $file != *$'\n'* ]] ||
    { echo "argecho knows no architecture '$name'" >&2; return 1; }
  keys=$(cmake -DARGECHO_DESCRIPTOR="$file" -P "$architectures_directory/../../cmake/Architectures.cmake") ||
    return 1
  declare -gA descriptor=()
  if [[ $keys =~ (^|$'\n')variant_of=([^$'\n']*) ]]; then
    read_architecture "${BASH_REMATCH[2]}" || return 1
  fi
  while IFS= read -r line; do
    [[ -z $line ]] || descriptor[${line%%=*}]=${line#*=}
  done <<<"$keys"
  descriptor[folder]=$(dirname "$file")
}

# Whether this machine's Debian release has the read descriptor's toolchain:
# each has it but where its toolchain_release is a later release than this
# one (testing and unstable, which give no number, are the latest); such an
# architecture is built in a root of that release instead.
toolchain_here() {
  local first here
  read -r first _ <<<"${descriptor[toolchain_release]-}"
  here=$(. /etc/os-release && echo "${VERSION_ID-}")
  [[ -z $first || -z $here ]] || ((here >= first))
}
