// The program "durovia": the window of the rigid pavement calculator.
#include "Start/ProgramStart.h"

int main(int argc, char** argv) {
    return durovia::RunDurovia(argc, argv);
}
