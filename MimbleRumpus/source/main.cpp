#include "Korvo/sdldriver/Start.h"
#include "shell/CreateApplication.h"

int main(int argc, char** argv)
{
    return sdldriver::sdlMain(argc, argv, createApplication);
}
