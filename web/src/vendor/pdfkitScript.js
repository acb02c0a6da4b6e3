// Entry of PDFKit's script build: the same library as the module asset, set
// on the page as the global document class for code that draws with it.
import { PDFDocument } from './pdfkit.js';

globalThis.PDFDocument = PDFDocument;
