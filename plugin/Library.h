#pragma once
// Entry points of the plug-in and its start-up. The three exports are the only symbols the
// shared library makes visible; the host calls them on its UI thread.
//
// Start-up runs by itself when the library is loaded (dlopen): plugin/LibraryLoad.cpp, compiled
// into the shared library alone. A program that links the module's layers directly (the tests)
// calls InitializeLibrary itself.

class TF_ImpressaoEtiquetaInterna;

extern "C" {
// Attaches the module to the host's open connection (a libpq PGconn*, the second argument;
// the others are ignored), takes over the host's session parameters and the language.
void DBSync(void* ignored1, void* connection, void* ignored2);
// Opens the internal label window: modally after the clock check when modal is non-zero,
// otherwise modelessly (the call returns at once).
void Ex_F_ImpressaoEtiquetaInterna(void* ignored, unsigned char modal);
// Releases the module's objects; call before unloading the library.
void LibExit(void);
}

// Creates the application object when the process has none, the start-up objects and the
// module's date format. Does nothing when the module is already started.
void InitializeLibrary();
// InitializeLibrary for the load of the library: nothing leaves it (errors are reported).
void StartLibraryAtLoad();
// Shows a freshly created main window: modal (after the clock check, the window destroyed
// afterwards) or modeless (shown, kept until closed or LibExit).
void ShowInternalLabelWindow(TF_ImpressaoEtiquetaInterna* window, bool modal);
// True when InitializeLibrary created the QApplication (LibExit then removes it).
bool LibraryOwnsApplication();
