// Linked into KelvoWeb in the sanitizer build only. The Web engine frees some
// of its objects through a base of another size (its own allocator tolerates
// that); the check for it is off in this program alone, and for that reason
// alone. Options given in ASAN_OPTIONS still take precedence.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
