# Sourced by test.sh and run.sh: what the sanitizer builds are told when they run. The normal
# build reads none of it.
sanitizer_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# ThreadSanitizer judges the memory accesses of our own, instrumented code, whatever the stack.
# Qt, glib, libxcb and the standard library's compiled parts are not instrumented: it sees
# neither their locks nor their plain loads and stores, so what it would see of them (their
# calls to malloc, memcpy and the like) is ignored instead of reported as races against each
# other. Named exceptions go in tsan.supp.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1 suppressions=$sanitizer_scripts/tsan.supp ${TSAN_OPTIONS:-}"

# LeakSanitizer: leaks of the system libraries that they never free at exit, by module.
export LSAN_OPTIONS="suppressions=$sanitizer_scripts/lsan.supp ${LSAN_OPTIONS:-}"
