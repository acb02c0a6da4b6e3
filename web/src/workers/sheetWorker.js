// The spreadsheet worker: SheetJS parses here, off the page, one file per
// worker, and only plain rows go back.
import { SSF, read, utils } from 'xlsx';
import { serveSheetReads } from '../files/sheetCells.js';

serveSheetReads(self, { SSF, read, utils });
