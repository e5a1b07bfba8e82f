# Unity batches whose text does not name the checkout.
#
# CMake's own unity build (3.25) writes each batch as #include lines with the
# absolute paths of its files, so ccache, which hashes a batch's text, serves
# a clone only in the folder where the cache was filled. These batches name
# their files relative to the source root, which is on every target's include
# path, so every clone's batch is the same text and hits the same entries.
#
# Run once, after every target is defined (deferred to the end of the top
# level): for each target with UNITY_BUILD on, its C++ files are cut into
# batches of CMAKE_UNITY_BUILD_BATCH_SIZE in the order of its sources, with
# the files CMake itself would leave out (SKIP_UNITY_BUILD_INCLUSION, per-file
# compile flags, definitions or include folders) and those compiled without
# the precompiled header compiled alone, as before. The batched files become
# HEADER_FILE_ONLY and the target's UNITY_BUILD goes off.
#
# AUTOMOC does not scan a HEADER_FILE_ONLY file, nor look for the header
# beside it: a file that needs moc itself (Q_OBJECT in a .cpp, an included
# .moc) is compiled alone, and the headers beside the batched files (x.h,
# x_p.h for x.cpp) are added to the target's sources, so that moc sees
# exactly the headers it saw before. The sources are read when CMake runs: a
# .cpp that gains a Q_OBJECT leaves its batch at the next run of cmake.

# Every target defined in <dir> and the folders below it.
function(kavro_unity_targets_below out dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        kavro_unity_targets_below(more ${sub})
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The absolute paths of <target>'s own files (no generator expressions, no
# generated files, none in the build tree).
function(kavro_unity_own_sources out target)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(paths "")
    if(NOT sources)
        set(${out} "" PARENT_SCOPE)
        return()
    endif()
    foreach(s IN LISTS sources)
        if(s MATCHES "\\$<")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE in_build)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_source)
        if(in_build OR NOT in_source)
            continue()
        endif()
        get_source_file_property(generated ${path} DIRECTORY ${dir} GENERATED)
        if(generated)
            continue()
        endif()
        list(APPEND paths ${path})
    endforeach()
    list(REMOVE_DUPLICATES paths)
    set(${out} ${paths} PARENT_SCOPE)
endfunction()

function(kavro_unity_batches target keep_alone)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(bin ${target} BINARY_DIR)
    get_target_property(automoc ${target} AUTOMOC)
    set(size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
    if(NOT size)
        set(size 8)
    endif()
    kavro_unity_own_sources(paths ${target})
    get_property(batched DIRECTORY ${dir} PROPERTY KAVRO_UNITY_BATCHED)
    set(members "")
    set(headers "")
    foreach(path IN LISTS paths)
        if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        # A file another target of this folder compiles alone must stay a
        # source (HEADER_FILE_ONLY holds for the whole folder).
        if(path IN_LIST keep_alone)
            continue()
        endif()
        set(alone OFF)
        foreach(p SKIP_UNITY_BUILD_INCLUSION SKIP_PRECOMPILE_HEADERS HEADER_FILE_ONLY
                  COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
            get_source_file_property(v ${path} DIRECTORY ${dir} ${p})
            # HEADER_FILE_ONLY set here for another target's batch is no reason.
            if(v AND NOT (p STREQUAL "HEADER_FILE_ONLY" AND path IN_LIST batched))
                set(alone ON)
            endif()
        endforeach()
        if(alone)
            continue()
        endif()
        # Whether or not this target runs moc: another of the folder may.
        file(STRINGS ${path} moc_lines REGEX
             "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#[ \t]*include[ \t]*[\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
        if(moc_lines)
            continue()
        endif()
        if(automoc)
            cmake_path(GET path PARENT_PATH folder)
            cmake_path(GET path STEM LAST_ONLY stem)
            foreach(h ${stem}.h ${stem}.hpp ${stem}_p.h)
                if(EXISTS ${folder}/${h} AND NOT ${folder}/${h} IN_LIST paths)
                    list(APPEND headers ${folder}/${h})
                endif()
            endforeach()
        endif()
        list(APPEND members ${path})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    # A single file is batched too: another target of the folder may have
    # batched it already.
    if(NOT members)
        return()
    endif()
    set(batch 0)
    set(text "")
    set(in_batch 0)
    set(batches "")
    foreach(path IN LISTS members)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
        string(APPEND text "#include \"${rel}\"\n")
        math(EXPR in_batch "${in_batch} + 1")
        if(in_batch EQUAL size)
            set(file ${bin}/${target}_unity/batch_${batch}.cpp)
            file(GENERATE OUTPUT ${file} CONTENT "/* Unity batch of ${target} (cmake/KavroUnity.cmake) */\n${text}")
            list(APPEND batches ${file})
            math(EXPR batch "${batch} + 1")
            set(text "")
            set(in_batch 0)
        endif()
    endforeach()
    if(in_batch GREATER 0)
        set(file ${bin}/${target}_unity/batch_${batch}.cpp)
        file(GENERATE OUTPUT ${file} CONTENT "/* Unity batch of ${target} (cmake/KavroUnity.cmake) */\n${text}")
        list(APPEND batches ${file})
    endif()
    set_source_files_properties(${members} DIRECTORY ${dir} PROPERTIES HEADER_FILE_ONLY ON)
    set_property(DIRECTORY ${dir} APPEND PROPERTY KAVRO_UNITY_BATCHED ${members})
    # The source root first among the quoted-include folders (it is on every
    # target's include path already, through kavro_library).
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_sources(${target} PRIVATE ${batches} ${headers})
endfunction()

function(kavro_unity_all)
    kavro_unity_targets_below(targets ${PROJECT_SOURCE_DIR})
    set(built "")
    set(unity "")
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(unity_on ${t} UNITY_BUILD)
        if(unity_on)
            list(APPEND unity ${t})
        else()
            list(APPEND built ${t})
        endif()
    endforeach()
    # Files that a target without unity batches compiles, by folder.
    foreach(t IN LISTS built)
        get_target_property(dir ${t} SOURCE_DIR)
        kavro_unity_own_sources(paths ${t})
        set_property(DIRECTORY ${dir} APPEND PROPERTY KAVRO_UNITY_KEEP_ALONE ${paths})
    endforeach()
    foreach(t IN LISTS unity)
        get_target_property(dir ${t} SOURCE_DIR)
        get_property(keep DIRECTORY ${dir} PROPERTY KAVRO_UNITY_KEEP_ALONE)
        kavro_unity_batches(${t} "${keep}")
    endforeach()
endfunction()
