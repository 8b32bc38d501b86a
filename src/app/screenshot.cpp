#include "app/screenshot.h"

#include "console/console.h"
#include "devices/headless.h"
#include "game/game.h"
#include "render/renderer.h"
#include "shell/program.h"

namespace numcross {

Picture firstScreenOfPlay(TimeOfDay time, const Font& font) {
    // With no keys scripted, the headless keyboard ends the run at the first wait for a key;
    // the waits with a deadline before it (the starter's pauses) pass on the virtual clock.
    HeadlessDevices devices(time);
    Console console(devices.devices());
    Game game(console);
    try {
        runProgram(game);
    } catch (const ScriptEnded&) {}
    return letterboxed(renderScreen(console.screen(), font, 0), defaultWindowWidth, defaultWindowHeight);
}

}  // namespace numcross
