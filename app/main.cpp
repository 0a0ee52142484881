#include "Application.h"

int main(int argc, char **argv)
{
    jss::Application app(argc, argv);
    return 0;
}
