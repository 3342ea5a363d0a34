# Sourced by the build commands, from the repository's root.
# Let ccache reuse objects built in another checkout of the project (CI builds in a fresh clone).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# Every core, unless CMAKE_BUILD_PARALLEL_LEVEL holds the build (and the test run) to fewer jobs.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
