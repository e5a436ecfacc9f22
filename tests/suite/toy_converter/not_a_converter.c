/* A shared library that is no text-converter plug-in: it exports none of the entry points. */
int NotAConverter(void);

int NotAConverter(void)
{
    return 1;
}
