// Qt WebEngine's Chromium frees some of its own objects through a base type of another size,
// which AddressSanitizer reports as a new/delete size mismatch inside the library when a page
// is closed. That check is left to Chromium's own builds here; every other check stays on.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
