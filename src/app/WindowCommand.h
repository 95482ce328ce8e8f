#pragma once

// `orva` without a subcommand: the window, with the exit code of its event loop. `demo`
// attaches the simulated USB logger. The application object already exists.
namespace WindowCommand {
int run(bool demo);
}
