#include "shell/CreateApplication.h"
#include "Korvo/sdldriver/Start.h"

int main(int argc, char** argv)
{
    return sdldriver::sdlMain(argc, argv, createApplication);
}
