// The settings the integrations panel offers, and the rules it reads them by.

export const INTEGRATION_SETTINGS = [
  {
    key: 'smtp.email',
    label: 'Gmail sender (for invites)',
    hint: 'practice.notices@gmail.com — the account that sends client invites',
  },
  {
    key: 'smtp.app_password',
    label: 'Gmail app password',
    hint: '16-char app password (Google Account → Security → App passwords); never your account password',
  },
  { key: 'hf.token', label: 'Hugging Face token', hint: 'https://huggingface.co/settings/tokens' },
  { key: 'groq.key', label: 'Groq API key', hint: 'https://console.groq.com/keys (free tier)' },
  { key: 'stability.key', label: 'Stability AI key', hint: 'https://platform.stability.ai/account/keys (free tier)' },
  {
    key: 'client.initial_password',
    label: 'First password of new client logins',
    hint: 'Every client login made by a complete intake gets this password (at least 6 characters)',
  },
];

// What the field shows as its placeholder once the back end holds a value.
export const STORED_MARK = '✓ Stored — type a new value to replace it';

export function isSecretKey(key) {
  return key === 'smtp.app_password' || key === 'client.initial_password' || key.includes('.token') || key.includes('.key');
}

// The back end answers a secret as a mask when it holds a value, as the
// empty text when it holds an empty one, and null when it holds none. An
// empty value counts as not stored: the back end reports it missing.
export function isStoredSecret(answer) {
  return typeof answer === 'string' && answer !== '';
}

export const GROQ_MODELS = ['llama-3.3-70b-versatile', 'llama-3.1-8b-instant', 'gemma2-9b-it'];

export const PLAYGROUND_DEFAULTS = {
  groqModel: GROQ_MODELS[0],
  groqPrompt: 'Summarize this audit finding in one line: missing GST narration on high-value entries.',
  hfModel: 'gpt2',
  hfPrompt: 'Classify: is this company eligible for audit exemption under SSM? A small Sdn Bhd with revenue RM 80k.',
  stabilityPrompt: 'A clean dashboard mockup for an audit workflow tool',
};
