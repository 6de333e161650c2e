// Linked into KelvoWeb in the sanitizer build only. The Web engine frees some
// of its objects through a base of another size (its own allocator tolerates
// that), and leaves allocations of plugins it has unloaded, which no
// suppression can name: in this program alone those two checks are off.
// Leak detection is on by default everywhere else (the run's ASAN_OPTIONS do
// not set it, so that this default holds here).
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0:detect_leaks=0";
}
