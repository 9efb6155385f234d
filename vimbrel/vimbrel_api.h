#pragma once
// The C interface of libvimbrel.so (vimbrel.dll on Windows), shared by the library and the program that loads it.
// Texts are code page 1252 markup; colours are 0x00BBGGRR.

#ifdef __cplusplus
extern "C" {
#endif

// A markup message box. `type` holds the classic message-box flags (buttons in the low nibble,
// icon in the next); the result is the button pressed (1 OK, 2 Abbrechen, 6 Ja, 7 Nein).
typedef int (*VimbrelHtmlMessageBoxFn)(const char* text, unsigned type, unsigned colour, const char* picture);

// The about box. `bitmap` is a `const QImage*` (may be null), `owner` a `QWidget*` (may be null).
typedef int (*VimbrelInfoFn)(unsigned colour, const char* picture, const char* text, const void* bitmap, int reserved,
                             void* owner);

#ifdef __cplusplus
}
#endif

#ifdef _WIN32
#define VIMBREL_LIBRARY_NAME "vimbrel.dll"
#define VIMBREL_EXPORT __declspec(dllexport)
#else
#define VIMBREL_LIBRARY_NAME "libvimbrel.so"
#define VIMBREL_EXPORT __attribute__((visibility("default")))
#endif
#define VIMBREL_HTML_MESSAGE_BOX "Vimbrel_HtmlMessageBox"
#define VIMBREL_INFO "Vimbrel_Info"
