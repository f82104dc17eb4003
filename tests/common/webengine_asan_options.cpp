// Linked into the test programs that run Qt WebEngine. Chromium, as Debian builds it inside
// Qt WebEngine, deletes some of its objects through a base of another size; AddressSanitizer's
// sized-delete check reports that inside the library and stops the test. Only that check is
// relaxed, and only in these programs; ASAN_OPTIONS from the environment still applies.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
