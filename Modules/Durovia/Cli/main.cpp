// durovia-cli: the calculations of a design from the command line.
#include <iostream>

#include "CliApp.h"

int main(int argc, char** argv) {
    return durovia::TCliApp(std::cout, std::cerr).Run(argc, argv);
}
