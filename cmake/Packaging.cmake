# The version the executable reports, where an installation puts each file, and the Debian package
# made from that installation (scripts/package.sh). The version is project()'s, set once.
target_compile_definitions(ondira_host PRIVATE ONDIRA_VERSION="${PROJECT_VERSION}")
