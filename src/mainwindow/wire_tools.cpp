/*
 * Builds the tool starters' wiring: the window itself, the style panel, and the frames, buttons,
 * text boxes and check boxes they drive.
 */
#include "mainwindow/f1.h"

tools::ToolStarters::Wiring f1::toolstarters_wiring() {
    // The entries must keep the declaration order of Wiring's members; a new one goes where its
    // member is declared.
    return {.main = *this,
            .stylepanel = stylepanel,
            .Frame9 = Frame9,
            .Label23 = Label23,
            .frame12 = frame12,
            .Command1 = Command1,
            .Command8 = Command8,
            .Text2 = Text2,
            .Text12 = Text12,
            .Text13 = Text13,
            .upmaps = upmaps,
            .Text8 = Text8,
            .Check2 = Check2,
            .Text3 = Text3,
            .Text6 = Text6,
            .Text5 = Text5,
            .Check12 = Check12,
            .Check6 = Check6,
            .Check13 = Check13};
}
