#pragma once

#include "Korvo/sdldriver/EngineImpl.h"

namespace sdldriver {

enum class Renderer { Software, OpenGL };

// The renderer the command line asks for: the last "--software" or
// "--opengl" (any case) wins; OpenGL without either.
Renderer chooseRenderer(int argc, char** argv);

// Looks at the command line before anything starts: "--help" (or "-h")
// prints the options on standard output and answers 0, the status to end
// with; every argument that is not an option of the game is reported on
// standard error. Answers -1 when the game should go on.
int checkCommandLine(int argc, char** argv);

// Makes the folder of the running executable the working directory, so the
// data beside it is found. False when it cannot.
bool setWorkingDirectoryToExecutable();

// SIGTERM ends the game as closing its window does.
void installTerminationHandler();

// The program's start: prepares the process, runs the engine with the
// application the factory makes and returns the exit status. An
// engine::Exception that escapes is printed as "EXCEPTION: <message>" on
// standard error, after SDL has given the screen back, and gives status 1.
int sdlMain(int argc, char** argv, ApplicationFactory factory);

} // namespace sdldriver
