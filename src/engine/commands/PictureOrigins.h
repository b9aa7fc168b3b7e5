#pragma once

#include "engine/commands/Command.h"
#include "engine/commands/SessionRecord.h"
#include "engine/views/CompareView.h"

#include <string>

// Where the pictures of the two boxes came from, read from the lines of the
// session record that lead to the current state: the compare view's captions
// and how its panes link.
struct PictureOrigins {
    enum class Source {
        BuiltIn,   // the built-in start picture: no open or use-result yet
        Opened,    // a picture file an open read
        TakenOver, // the lower box's picture, taken over by use-result
        Cropped,   // a rectangle of the picture before, kept by crop
    };
    Source source = Source::BuiltIn;
    // The path the open read (Opened), as the record has it.
    std::string openedPath;
    // The canonical line of the command that drew the result taken over
    // (TakenOver); empty when that was the built-in picture.
    std::string takenOverLine;
    // The canonical line of the crop (Cropped).
    std::string croppedLine;

    // The canonical line of the command that drew the lower box's picture;
    // empty while it is the built-in picture.
    std::string resultLine;
    // The command of that line (null for the built-in picture).
    const Command* resultCommand = nullptr;
    // The source changed (an open or use-result) after the result was drawn,
    // so the result was made from an earlier source.
    bool resultFromEarlierSource = false;

    // How the result's pixels stand for the source's: by relative position
    // after a resize, which samples the source so; otherwise at the same place.
    PaneLinkRule ResultLinkRule() const;

    // A dialog's live look shows in the lower box: it is not in the record,
    // so the result is that command's, on the present source.
    void ShowLook(const Invocation& look);
};

PictureOrigins TracePictureOrigins(const SessionRecord& record);
