# Warnings and sanitizers for every target of the project, including the apps and
# benchmarks added from their own folders.
add_compile_options(-Wall -Wextra)
if(FO_WERROR)
    add_compile_options(-Werror)
endif()

if(FO_SANITIZE)
    set(FO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${FO_SANITIZER_FLAGS})
    add_link_options(${FO_SANITIZER_FLAGS})
endif()

# Headers that nearly every translation unit pulls in; precompiling them keeps a cold
# build on two cores short.
set(FO_PRECOMPILED_HEADERS
    <QtCore>
    <QtWidgets>
    <boost/shared_ptr.hpp>
    <boost/format.hpp>
    <boost/function.hpp>)
