/*
 * Saves the file layer's open-failure settings, makes every open fail with EMFILE while alive,
 * then restores them.
 */
#include "directory_fixture.h"

NoFreeDescriptors::NoFreeDescriptors(FaultyFiles &files)
    : m_files(files), m_failOpen(files.failOpenContaining), m_openErrno(files.openErrno)
{
    // Every absolute path contains "/", so every open matches and fails.
    m_files.failOpenContaining = "/";
    m_files.openErrno = EMFILE;
}

NoFreeDescriptors::~NoFreeDescriptors()
{
    m_files.failOpenContaining = m_failOpen;
    m_files.openErrno = m_openErrno;
}
