/*
 * Hands the process arguments to RestoreProgram::run and returns its exit status.
 */
#include "app/restore/RestoreProgram.h"

int main(int argc, char** argv)
{
    return corvellan::RestoreProgram::run(argc, argv);
}
