// A program with a planted fault: undefined behaviour (a signed overflow the
// compiler cannot see coming) that the sanitizer build must report into its
// reports folder, as it must for any program a test starts.
#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    volatile int big = INT_MAX - 1;
    int sum = big + (argc > 1 ? std::atoi(argv[1]) : 2);
    std::printf("%d\n", sum);
    return 0;
}
