#include "app/service/ServiceProgram.h"

int main(int argc, char** argv)
{
    corvellan::ServiceProgram program;
    return program.run(argc, argv);
}
