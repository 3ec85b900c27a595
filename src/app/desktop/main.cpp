#include "app/desktop/DesktopProgram.h"

int main(int argc, char** argv)
{
    return corvellan::DesktopProgram::run(argc, argv);
}
