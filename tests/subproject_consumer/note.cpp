// The parent project's own library; only the kind of library it becomes matters.
int parent_note() {
    return 0;
}
