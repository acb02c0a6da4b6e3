// Back-end commands that call the outside AI services with the stored keys.
import { invokeCommand } from '../bridge/bridge.js';

export const aiGroqComplete = (prompt, model) => invokeCommand('ai_groq_complete', { prompt, model });

export const aiHfInfer = (prompt, model) => invokeCommand('ai_hf_infer', { prompt, model });

// Answers the PNG image as an array of byte values.
export const aiStabilityText2image = (prompt) => invokeCommand('ai_stability_text2image', { prompt });
