// Entry of the PDFKit asset: the library's browser build with the metrics of
// the standard Helvetica fonts the page's PDF writers use (that build has no
// file system to load them from and refuses a font that is not registered).
import { PDFDocument, registerStdFonts } from 'pdfkit';
import Helvetica from 'pdfkit/standard-fonts/Helvetica';
import HelveticaBold from 'pdfkit/standard-fonts/HelveticaBold';
import HelveticaBoldOblique from 'pdfkit/standard-fonts/HelveticaBoldOblique';
import HelveticaOblique from 'pdfkit/standard-fonts/HelveticaOblique';

registerStdFonts(Helvetica, HelveticaBold, HelveticaOblique, HelveticaBoldOblique);

export { PDFDocument };
