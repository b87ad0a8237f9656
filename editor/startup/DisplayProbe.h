// Whether the editor has a screen to open its window on, checked before Qt would abort.
#pragma once

class DisplayProbe {
public:
    // True when a display server is named, or a Qt platform plug-in was chosen explicitly.
    static bool available();
    // One paragraph for a person: what is missing and how to run the editor anyway.
    static const char* advice();
};
