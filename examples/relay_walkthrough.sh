#!/bin/sh
# The README's steps to a first program of one's own, which the test example.relay_walkthrough
# runs as a reader would: in argot's source directory, after installing argot under
# $HOME/.local.
set -eu
# [readme:relay-walkthrough]
mkdir relay
cat > relay/CMakeLists.txt <<'END'
cmake_minimum_required(VERSION 3.25)
project(relay LANGUAGES CXX)

find_package(argot 0.2 CONFIG REQUIRED)
add_executable(relay main.cpp)
target_link_libraries(relay PRIVATE argot::argot)
END
cp examples/config_env.cpp relay/main.cpp
cmake -S relay -B relay/build -G Ninja -DCMAKE_PREFIX_PATH="$HOME/.local"
cmake --build relay/build
RELAY_PORT=9000 relay/build/relay --config examples/data/relay.ini --workers 2
# [/readme:relay-walkthrough]
