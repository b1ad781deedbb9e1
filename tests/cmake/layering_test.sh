#!/usr/bin/env bash
# The build's layering check (cmake/layering.cmake) on a small project of its own: a library that
# links a target kept apart from it, directly or through another, privately or not, or that
# names one of that target's folders, is refused at configure time with the way it got there;
# every breach is reported; the sound layering configures.
# Usage: layering_test.sh LAYERING_CMAKE [CMAKE]
set -euo pipefail
layering=$1
cmake=${2:-cmake}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fixture=$scratch/fixture
for folder in tools editor lab helper lab/reference; do
  mkdir -p "$fixture/$folder/include"
  echo "int f_${folder//\//_}() { return 0; }" > "$fixture/$folder/a.cpp"
done
cat > "$fixture/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
include($layering)
foreach(name tools editor lab helper)
  add_library(quorvane_\${name} STATIC \${name}/a.cpp)
  target_include_directories(quorvane_\${name} PUBLIC \${name}/include)
endforeach()
# A library inside another's folder, as a reference is: its own folders are its own.
add_library(quorvane_lab_reference STATIC lab/reference/a.cpp)
target_include_directories(quorvane_lab_reference PUBLIC lab/reference/include)
target_link_libraries(quorvane_tools PRIVATE quorvane_editor quorvane_lab)
target_link_libraries(quorvane_editor PUBLIC quorvane_lab)
if(CASE STREQUAL "lab links tools")
  target_link_libraries(quorvane_lab PRIVATE quorvane_tools)
elseif(CASE STREQUAL "lab links the editor through a helper")
  target_link_libraries(quorvane_helper PRIVATE quorvane_editor)
  target_link_libraries(quorvane_lab PUBLIC quorvane_helper)
elseif(CASE STREQUAL "the editor links tools")
  target_link_libraries(quorvane_editor INTERFACE quorvane_tools)
elseif(CASE STREQUAL "the editor names a folder inside the headers of tools")
  target_include_directories(quorvane_editor PRIVATE \${PROJECT_SOURCE_DIR}/tools/include/tools)
elseif(CASE STREQUAL "lab names a folder of the editor")
  target_include_directories(quorvane_lab PRIVATE \${PROJECT_SOURCE_DIR}/editor/include)
elseif(CASE STREQUAL "a helper names the folder above the headers of tools")
  target_include_directories(quorvane_helper INTERFACE \${PROJECT_SOURCE_DIR}/tools)
endif()
quorvane_keep_apart(ALL FROM quorvane_tools)
quorvane_keep_apart(quorvane_lab FROM quorvane_editor)
quorvane_keep_apart(quorvane_lab_reference FROM quorvane_lab quorvane_editor)
quorvane_check_layers()
CMAKE

failures=0
# expect CASE WORDS: configuring with CASE fails with WORDS among its messages ("" to pass).
expect() {
  local case=$1 words=$2 output status=0
  output=$("$cmake" -S "$fixture" -B "$scratch/build" -G Ninja "-DCASE=$case" 2>&1) || status=$?
  # CMake folds its messages: compare them on one line.
  output=$(tr -s ' \n' '  ' <<<"$output")
  if [[ -z $words ]]; then
    if [[ $status -ne 0 ]]; then
      echo "FAIL: $case: refused" >&2; echo "$output" >&2; failures=$((failures + 1))
    fi
  elif [[ $status -eq 0 || $output != *"$words"* ]]; then
    echo "FAIL: $case: expected a refusal saying: $words" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
}
expect "sound" ""
expect "lab links tools" \
  "quorvane_lab may not use quorvane_tools, whose headers it could then include; it links it: quorvane_lab -> quorvane_tools"
expect "lab links the editor through a helper" \
  "quorvane_lab may not use quorvane_editor, whose headers it could then include; it links it: quorvane_lab -> quorvane_helper -> quorvane_editor"
expect "the editor links tools" \
  "quorvane_editor may not use quorvane_tools, whose headers it could then include; it links it: quorvane_editor -> quorvane_tools"
expect "the editor names a folder inside the headers of tools" \
  "quorvane_editor may not use quorvane_tools: it names $fixture/tools/include/tools, where the headers of quorvane_tools lie"
expect "lab names a folder of the editor" \
  "quorvane_lab may not use quorvane_editor: it names $fixture/editor/include, where the headers of quorvane_editor lie"
expect "a helper names the folder above the headers of tools" \
  "quorvane_helper may not use quorvane_tools: it names $fixture/tools, where the headers of quorvane_tools lie"
expect "sound" ""
if [[ $failures -gt 0 ]]; then
  echo "$failures layering case(s) failed" >&2
  exit 1
fi
echo "every layering case held"
