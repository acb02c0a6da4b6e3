// "1 file", "2 files": the count and the word, with the plural form when the
// count is not 1.
export function counted(count, singular, plural = `${singular}s`) {
  return `${count} ${count === 1 ? singular : plural}`;
}
