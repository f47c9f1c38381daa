// The instantiations that the C++ library's headers declare extern (made
// once in libstdc++.so, which the shipped files do not link): code built
// without optimisation calls these members instead of inlining them. Only
// std::allocator<char> is reached (C++20 code instantiates std::string
// itself); another shows up as an undefined symbol when a shipped file is
// linked at -O0.
#include <memory>

template class std::allocator<char>;
