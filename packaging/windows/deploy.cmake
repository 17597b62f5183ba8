# Puts beside an installed tovrel.exe what it loads, for a Windows build made with mingw-w64 on
# Linux (where windeployqt and install(RUNTIME_DEPENDENCIES) are not to be had):
#   cmake -DDEST=<folder of tovrel.exe> -DQT_PREFIX=<Qt for Windows> -DDLL_DIRS=<dir;...>
#         -DOBJDUMP=<x86_64-w64-mingw32-objdump> -P deploy.cmake
# The Qt plug-ins the program loads (the Windows platform, SQLite, pictures, TLS through
# Windows' own schannel, the network list), the QML modules its QML imports (Qt Quick, its
# controls in the Basic style), and every DLL these and the program link that is found in
# QT_PREFIX/bin or DLL_DIRS (the compiler's run-time among them); the others are Windows' own.
cmake_minimum_required(VERSION 3.21) # a script run with -P has the policies of old CMake otherwise
foreach(var DEST QT_PREFIX OBJDUMP)
  if(NOT ${var})
    message(FATAL_ERROR "deploy.cmake: ${var} is not set")
  endif()
endforeach()

set(plugins
  platforms/qwindows.dll
  sqldrivers/qsqlite.dll
  tls/qschannelbackend.dll
  networkinformation/qnetworklistmanager.dll
  imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll imageformats/qwebp.dll)
set(qml_folders
  QtQml
  QtQuick/Window QtQuick/Templates QtQuick/Layouts QtQuick/Controls/Basic QtQuick/Controls/impl)
set(qml_files QtQuick/qmldir QtQuick/plugins.qmltypes QtQuick/qtquick2plugin.dll
  QtQuick/Controls/qmldir QtQuick/Controls/plugins.qmltypes QtQuick/Controls/qtquickcontrols2plugin.dll)

set(binaries "${DEST}/tovrel.exe")
foreach(plugin IN LISTS plugins)
  if(EXISTS "${QT_PREFIX}/plugins/${plugin}")
    get_filename_component(dir "${plugin}" DIRECTORY)
    file(COPY "${QT_PREFIX}/plugins/${plugin}" DESTINATION "${DEST}/plugins/${dir}")
    list(APPEND binaries "${DEST}/plugins/${plugin}")
  else()
    message(STATUS "deploy: no ${plugin} in this Qt")
  endif()
endforeach()
foreach(folder IN LISTS qml_folders)
  get_filename_component(parent "${folder}" DIRECTORY)
  file(COPY "${QT_PREFIX}/qml/${folder}" DESTINATION "${DEST}/qml/${parent}")
endforeach()
foreach(file IN LISTS qml_files)
  get_filename_component(parent "${file}" DIRECTORY)
  file(COPY "${QT_PREFIX}/qml/${file}" DESTINATION "${DEST}/qml/${parent}")
endforeach()
file(GLOB_RECURSE qml_plugins "${DEST}/qml/*.dll")
list(APPEND binaries ${qml_plugins})
# Qt finds its plug-ins and QML modules beside the program.
file(WRITE "${DEST}/qt.conf" "[Paths]\nPrefix = .\nPlugins = plugins\nQmlImports = qml\n")

# The DLLs linked, followed from each binary to what it links in turn.
set(search "${QT_PREFIX}/bin" ${DLL_DIRS})
set(done)
while(binaries)
  list(POP_FRONT binaries binary)
  execute_process(COMMAND "${OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
  foreach(entry IN LISTS names)
    string(REGEX REPLACE "^DLL Name: " "" name "${entry}")
    string(TOLOWER "${name}" key)
    if(key IN_LIST done)
      continue()
    endif()
    list(APPEND done "${key}")
    foreach(dir IN LISTS search)
      if(EXISTS "${dir}/${name}")
        file(COPY "${dir}/${name}" DESTINATION "${DEST}")
        list(APPEND binaries "${DEST}/${name}")
        break()
      endif()
    endforeach()
  endforeach()
endwhile()
