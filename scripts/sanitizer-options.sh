# Sourced by the sanitizer and fuzz scripts: every finding halts the program that makes it.
# Leaks are checked, but those of the system's Qt, fontconfig and GLib (caches they keep until the
# process ends) are suppressed by name in scripts/lsan.supp; a leak of ours still fails.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
