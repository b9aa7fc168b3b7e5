#include "engine/commands/PictureOrigins.h"

#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"

#include <optional>

namespace {

// The command of a recorded line, which is always one canonical command.
std::optional<Invocation> CommandOf(const std::string& line)
{
    ScriptParseResult parsed = ParseScript(line);
    if (!parsed.ok || parsed.commands.size() != 1)
        return std::nullopt;
    return std::move(parsed.commands.front().invocation);
}

// Open, use-result and crop write the source and set up a new drawing surface; the
// lower box keeps its picture. The other commands that write the pictures draw it.
bool DrawsResult(const Command& command)
{
    return Includes(command.Writes(), StorePart::Pictures) && !Includes(command.Writes(), StorePart::Source);
}

bool ChangesSource(const Command& command) { return Includes(command.Writes(), StorePart::Source); }

} // namespace

PaneLinkRule PictureOrigins::ResultLinkRule() const
{
    return resultCommand == &commands::Resize() ? PaneLinkRule::RelativePosition : PaneLinkRule::SameCoordinates;
}

void PictureOrigins::ShowLook(const Invocation& look)
{
    resultLine = FormatCommandLine(look);
    resultCommand = &look.command();
    resultFromEarlierSource = false;
}

PictureOrigins TracePictureOrigins(const SessionRecord& record)
{
    PictureOrigins origins;
    const std::vector<SessionRecord::Line> lines = record.CurrentLines();
    // From the newest line back, until the source's and the result's origins are both known.
    bool sourceKnown = false;
    bool resultKnown = false;
    bool takenOverPending = false;
    for (auto line = lines.rbegin(); line != lines.rend() && !(sourceKnown && resultKnown && !takenOverPending);
         ++line) {
        const std::optional<Invocation> invocation = CommandOf(line->text);
        if (!invocation)
            continue;
        const Command& command = invocation->command();
        if (DrawsResult(command)) {
            if (!resultKnown) {
                origins.resultLine = line->text;
                origins.resultCommand = &command;
                resultKnown = true;
            }
            if (takenOverPending) {
                origins.takenOverLine = line->text;
                takenOverPending = false;
            }
        } else if (ChangesSource(command) && !sourceKnown) {
            sourceKnown = true;
            origins.resultFromEarlierSource = !resultKnown;
            if (&command == &commands::UseResult()) {
                origins.source = PictureOrigins::Source::TakenOver;
                takenOverPending = true;
            } else if (&command == &commands::Crop()) {
                origins.source = PictureOrigins::Source::Cropped;
                origins.croppedLine = line->text;
            } else {
                origins.source = PictureOrigins::Source::Opened;
                origins.openedPath = invocation->Path();
            }
        }
    }
    return origins;
}
